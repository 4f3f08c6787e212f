/*
 * Holds the component's two dialog templates as constant data and hands them out by accessor or by
 * id. Each template lists its controls in an array: id, kind, text, position, size, style bits and
 * a last field. That last field is 2 for the month edits, 255 for the path edit and 0 elsewhere.
 * FindDialogTemplate returns the same objects the accessors return. All the data is constexpr with
 * static lifetime, so the returned references and pointers stay valid for the whole run.
 */
#include "resources/DialogTemplates.h"

#include <iterator>

namespace {

using platform::ControlKind;
using platform::ControlTemplate;
using platform::DialogTemplate;

// Both templates use this face at size 9.
constexpr const char* kDialogFont = "ＭＳ Ｐゴシック";

// kTab marks the controls reached by the Tab key. kData marks the labels that show company data,
// so an ampersand in such data is not read as a mnemonic. kMonthEdit gives the two month edits
// numeric input, right alignment and a border.
constexpr std::uint32_t kTab = platform::kStyleTabStop;
constexpr std::uint32_t kData = platform::kStyleNoPrefix;
constexpr std::uint32_t kMonthEdit =
    platform::kStyleTabStop | platform::kStyleNumber | platform::kStyleRight | platform::kStyleBorder;

// Template order is the tab order. The radio group runs from 1029 (the
// first control with the group style) to the picture 1032, which starts the
// next group. A label's mnemonic leads to the next control after it that
// takes the focus, so each "月度" label stands before its month edit. Labels
// that show company data never have a mnemonic.
constexpr ControlTemplate kConditionControls[] = {
    {IDC_CAPTION_COMPANY, ControlKind::Static, "事業所名", 7, 7, 56, 12, 0, 0},
    {IDC_STATIC, ControlKind::Static, "：", 66, 7, 10, 12, 0, 0},
    {IDC_COMPANY_NAME, ControlKind::Static, "", 79, 7, 169, 12, kData, 0},
    {IDC_CAPTION_PERIOD, ControlKind::Static, "会計期間", 7, 27, 56, 12, 0, 0},
    {IDC_STATIC, ControlKind::Static, "：", 66, 27, 10, 12, 0, 0},
    {IDC_PERIOD, ControlKind::Static, "", 79, 27, 169, 12, kData, 0},
    {IDC_CAPTION_FILING_CLASS, ControlKind::Static, "消費税申告区分", 7, 47, 56, 12, 0, 0},
    {IDC_STATIC, ControlKind::Static, "：", 66, 47, 10, 12, 0, 0},
    {IDC_FILING_CLASS, ControlKind::Static, "", 79, 47, 169, 12, kData, 0},
    {IDC_DEDUCTION_CAPTION, ControlKind::Static, "", 7, 67, 56, 12, kData, 0},
    {IDC_STATIC, ControlKind::Static, "：", 66, 67, 10, 12, 0, 0},
    {IDC_DEDUCTION_VALUE, ControlKind::Static, "", 79, 67, 169, 12, kData, 0},
    {IDC_METHOD_GROUP, ControlKind::GroupBox, "集計方法", 5, 88, 241, 45, 0, 0},
    {IDC_MODE_JOURNAL, ControlKind::RadioButton, "集計期間を指定して仕訳を集計する(&N)", 13, 100, 136, 10,
     platform::kStyleGroup | kTab, 0},
    {IDC_MODE_SAVED_RETURN, ControlKind::RadioButton, "連動元製品の[消費税申告書作成]で入力した値を使用する(&P)", 13,
     115, 193, 10, 0, 0},
    {IDC_SAVED_RETURN_HINT, ControlKind::Picture, "", 210, 114, 11, 11, platform::kStyleGroup, 0},
    {IDC_CAPTION_RANGE, ControlKind::Static, "集計期間", 7, 141, 56, 12, 0, 0},
    {IDC_STATIC, ControlKind::Static, "：", 66, 141, 10, 12, 0, 0},
    {IDC_START_MONTH_UNIT, ControlKind::Static, "月度(&S)", 99, 141, 25, 12, 0, 0},
    {IDC_START_MONTH, ControlKind::Edit, "", 79, 141, 18, 12, kMonthEdit, 2},
    {IDC_RANGE_DASH, ControlKind::Static, "～", 124, 141, 12, 12, 0, 0},
    {IDC_END_MONTH_UNIT, ControlKind::Static, "月度(&E)", 157, 141, 25, 12, 0, 0},
    {IDC_END_MONTH, ControlKind::Edit, "", 137, 141, 18, 12, kMonthEdit, 2},
    {IDC_OUTPUT_GROUP, ControlKind::GroupBox, "出力先(&O)", 5, 164, 241, 35, 0, 0},
    {IDC_OUTPUT_PATH, ControlKind::Edit, "", 9, 179, 171, 12,
     kTab | platform::kStyleAutoHScroll | platform::kStyleBorder, 255},
    {IDC_BROWSE, ControlKind::PushButton, "参照(&D)...", 185, 178, 57, 14, kTab, 0},
    {IDC_RUN, ControlKind::PushButton, "実行(F12)", 127, 205, 57, 14, kTab, 0},
    {IDC_CANCEL, ControlKind::PushButton, "キャンセル(Esc)", 189, 205, 57, 14, kTab, 0},
};

// Two bars stacked inside the 221 by 44 window: the overall bar spans 6 to 28 vertically and the
// activity bar 29 to 39. Only the overall bar has the smooth and client-edge styles.
constexpr ControlTemplate kProgressControls[] = {
    {IDC_PROGRESS_OVERALL, ControlKind::ProgressBar, "", 5, 6, 211, 22,
     platform::kStyleSmooth | platform::kStyleBorder | platform::kStyleStaticEdge | platform::kStyleClientEdge, 0},
    {IDC_PROGRESS_ACTIVITY, ControlKind::ProgressBar, "", 5, 29, 211, 10,
     platform::kStyleBorder | platform::kStyleStaticEdge, 0},
};

// The window is 255 by 228. The lowest controls, Run and Cancel, end at 205 + 14 = 219, inside
// that height.
constexpr DialogTemplate kConditionDialog = {
    IDD_CONDITION,
    "消費税 - 集計条件",
    255,
    228,
    kDialogFont,
    9,
    platform::kDialogModalFrame | platform::kDialogSysMenu,
    kConditionControls,
    std::size(kConditionControls),
};

// Created invisible, kept above other windows, no system menu.
constexpr DialogTemplate kProgressWindow = {
    IDD_PROGRESS,
    "集計中",
    221,
    44,
    kDialogFont,
    9,
    platform::kDialogModalFrame | platform::kDialogTopmost,
    kProgressControls,
    std::size(kProgressControls),
};

}  // namespace

const platform::DialogTemplate& ConditionDialogTemplate()
{
    return kConditionDialog;
}

const platform::DialogTemplate& ProgressWindowTemplate()
{
    return kProgressWindow;
}

const platform::DialogTemplate* FindDialogTemplate(int id)
{
    // Only ids 130 and 131 are known. Any other id, including a control id, gives null.
    switch (id) {
    case IDD_CONDITION:
        return &kConditionDialog;
    case IDD_PROGRESS:
        return &kProgressWindow;
    default:
        return nullptr;
    }
}
