#pragma once
// Makes every column of a view read-only for the user (lb = 1) or editable
// again (any other value, the null of the callers included).
namespace kelo {
class DataStore;
}

void uf_set_protect(kelo::DataStore& in_dw, int lb);
