#pragma once
// Refuses a save while a required item is empty: a column is required when its
// tag, lower-cased, contains "y". Tells the user which item and returns false.
namespace kelo {
class DataWindow;
}

bool f_checkcolumns(kelo::DataWindow& in_dw);
