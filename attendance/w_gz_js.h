#pragma once
// The wage calculation: a month's attendance with each record's net pay, which
// "保存结果" stores into the records.
#include "wage_sheet.h"

namespace kelo {

class w_gz_js : public WageSheet {
    Q_OBJECT
public:
    w_gz_js();

    // "保存结果": copies each shown row's net pay into its stored wage and saves.
    void cb_3_clicked();

protected:
    explicit w_gz_js(const Design& design);
};

extern class w_gz_js* w_gz_js;

} // namespace kelo
