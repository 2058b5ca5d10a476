#pragma once
// Makes every column of a DataWindow control read-only for the user (lb = 1) or editable
// again (any other value, the null of the callers included).
namespace kelo {
class DataWindow;
}

void uf_set_protect(kelo::DataWindow& in_dw, int lb);
