#pragma once
// The wage table of one month, by position wage, with its export.
#include "wage_sheet.h"

namespace kelo {

class w_gzb : public WageSheet {
    Q_OBJECT
public:
    w_gzb();
};

extern class w_gzb* w_gzb;

} // namespace kelo
