#pragma once
// The monthly wage ranking: a month's records from the highest net pay to the lowest.
// It only shows; the wage calculation's save button stays in it, never visible.
#include "w_gz_js.h"

namespace kelo {

class w_gz_pm : public w_gz_js {
    Q_OBJECT
public:
    w_gz_pm();
};

extern class w_gz_pm* w_gz_pm;

} // namespace kelo
