#pragma once
// Refuses a save while a required item is empty: a column is required when its
// tag, lower-cased, contains "y". Tells the user which item and returns false.
namespace kelo {
class DataStore;
}

bool f_checkcolumns(kelo::DataStore& in_dw);
