#pragma once
#include <string_view>

namespace alertwell {

// The configuration dialog as designed: the one place that states its pages
// and its controls. The dialog makes one control for each row, in the order
// of the rows; a new option is one row here, and in ConfigDialog its member
// (findControls), its place in the focus order, its load and its store.

inline constexpr std::string_view kConfigDialogName = "frmConfig";

// The pages of the tab control, in tab order.
struct ConfigPage {
  std::string_view name;
  std::string_view caption;
};
inline constexpr ConfigPage kConfigPages[] = {
    {"pageMisc", "Misc."},
    {"pageVariables", "Variables"},
    {"pageConstants", "Constants"},
    {"pageAbout", "About"},
};

enum class ConfigControlKind { Tabs, Button, Check, Option, Edit, Label, List, Frame };

// A control: what it is, its object name, its caption and where it sits, in
// twips. `in` names what holds it: the dialog, a page or a frame. On a page
// the place is measured from the tab control's corner, in the dialog or a
// frame from its own corner.
struct ConfigControlRow {
  ConfigControlKind kind;
  std::string_view in;
  std::string_view name;
  std::string_view caption;
  int left, top, width, height;
};

inline constexpr ConfigControlRow kConfigDialogLayout[] = {
    // clang-format off
    {ConfigControlKind::Tabs, "frmConfig", "TabDlg", "",               105,  120, 6075, 3615},
    {ConfigControlKind::Button, "frmConfig", "butHelp",
     "&Help",                                                          105, 3855, 1125,  345},
    {ConfigControlKind::Button, "frmConfig", "butOK",
     "&OK",                                                           3870, 3855, 1125,  345},
    {ConfigControlKind::Button, "frmConfig", "butCancel",
     "Cancel",                                                        5055, 3855, 1125,  345},

    {ConfigControlKind::Check, "pageMisc", "chkSoundOnCopy",
     "&Play this sound file when action succeed:",                     465,  630, 3240,  270},
    {ConfigControlKind::Edit, "pageMisc", "txtWavName", "",            465,  915, 5145,  300},
    {ConfigControlKind::Label, "pageMisc", "lblLastCommand",
     "Add this line to the beginning of generated code:",              480, 1335, 3570,  225},
    {ConfigControlKind::Edit, "pageMisc", "txtLastCommand", "",        465, 1575, 5145,  300},
    {ConfigControlKind::Check, "pageMisc", "chkMinOnCopy",
     "&Minimize window after copy",                                    465, 2055, 2415,  270},
    {ConfigControlKind::Check, "pageMisc", "chkRespIfBlock",
     "Generate &SELECT CASE block",                                   2895, 2055, 2670,  270},
    {ConfigControlKind::Check, "pageMisc", "chkBeepOnTest",
     "&Beep on dialog test",                                           465, 2490, 1785,  270},
    {ConfigControlKind::Check, "pageMisc", "chkShowPaste",
     "Direct &paste to VB instead of clipbrd",                        2895, 2490, 2910,  270},
    {ConfigControlKind::Button, "pageMisc", "butHeaderEditor",
     " H&eader editor...",                                             465, 2925, 1800,  345},
    {ConfigControlKind::Label, "pageMisc", "lblTabsWidth",
     "TAB width:",                                                    2880, 3000,  780,  195},
    {ConfigControlKind::Edit, "pageMisc", "txtTabsWidth", "",         3720, 2955,  315,  300},
    {ConfigControlKind::Label, "pageMisc", "lblBaseTabs",
     "Default indent:",                                               4215, 3000, 1035,  195},
    {ConfigControlKind::Edit, "pageMisc", "txtBaseTabs", "",          5310, 2947,  315,  300},

    // The frames' titles are the check boxes sitting on their top borders.
    {ConfigControlKind::Frame, "pageVariables", "frmVar", "",          525,  765, 5055, 1995},
    {ConfigControlKind::Check, "frmVar", "chkUseVar",
     "&Use variables in generated code",                               195,    0, 2625,  255},
    {ConfigControlKind::Label, "frmVar", "lblVar0",
     "Caption:",                                                       285,  465,  990,  240},
    {ConfigControlKind::Edit, "frmVar", "txtVarCapt", "",             1620,  420, 3195,  285},
    {ConfigControlKind::Label, "frmVar", "lblVar1",
     "Message:",                                                       285,  975, 1020,  240},
    {ConfigControlKind::Edit, "frmVar", "txtVarMsg", "",              1620,  930, 3195,  285},
    {ConfigControlKind::Label, "frmVar", "lblVar2",
     "Response:",                                                      300, 1470, 1020,  240},
    {ConfigControlKind::Edit, "frmVar", "txtVarResp", "",             1620, 1440, 3195,  285},
    {ConfigControlKind::Label, "pageVariables", "lblVarNL",
     "Variable for linefeed:",                                         825, 3015, 1905,  195},
    {ConfigControlKind::Edit, "pageVariables", "txtVarNL", "",        2850, 2970, 2490,  300},

    {ConfigControlKind::Frame, "pageConstants", "frmConst", "",        525,  765, 5055, 1545},
    {ConfigControlKind::Check, "frmConst", "chkUseConst",
     "&Use constants in generated code",                               195,    0, 2715,  270},
    {ConfigControlKind::Option, "frmConst", "optVB3Const",
     "Visual Basic &3.0 constants",                                   1185,  495, 2730,  210},
    {ConfigControlKind::Option, "frmConst", "optVB4Const",
     "Visual Basic &4.0 constants",                                   1185,  930, 2730,  225},
    {ConfigControlKind::Check, "pageConstants", "chkRespConst",
     "&Constants in response SELECT CASE block",                       690, 2520, 4230,  270},
    {ConfigControlKind::Label, "pageConstants", "lblRespStyle",
     "&Answer block:",                                                 690, 2955, 1185,  225},
    {ConfigControlKind::List, "pageConstants", "cmbRespStyle", "",    1935, 2910, 2985,  315},

    // The version label's text is the program's version, set by the dialog.
    {ConfigControlKind::Label, "pageAbout", "lblProduct",
     "Alertwell",                                                      270,  585, 3165,  570},
    {ConfigControlKind::Label, "pageAbout", "lblVersion", "",         3525,  630, 2250,  195},
    {ConfigControlKind::Label, "pageAbout", "lblSubtitle",
     "Message boxes for Visual Basic",                                3510,  825, 2355,  240},
    {ConfigControlKind::Label, "pageAbout", "lblAboutText", "",        255, 1155, 5520, 1635},
    {ConfigControlKind::Label, "pageAbout", "picLogo", "",             270, 2820, 2850,  570},


    // clang-format on
};

// The dialog's client area, in twips.
inline constexpr int kConfigDialogWidth = 6285;
inline constexpr int kConfigDialogHeight = 4305;

// The row of the control named `name`; null for an unknown name.
constexpr const ConfigControlRow* ConfigControlNamed(std::string_view name) {
  for (const ConfigControlRow& row : kConfigDialogLayout) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

}  // namespace alertwell
