#pragma once
// The handler of the list windows' "导出" (cb_3), one code for every list: writes the
// rows dw_1 shows to a file the user names, in the format the path's last three
// characters choose (psr, txt, htm, xls, in any letter case), with headings.
namespace kelo {

class DataWindow;

void of_export(DataWindow& dw_1);

} // namespace kelo
