// Ids of the dialog templates and of their controls.
#pragma once

// Dialog templates.
enum DialogId : int {
    IDD_CONDITION = 130,  // the condition dialog "消費税 - 集計条件"
    IDD_PROGRESS = 131,   // the progress window "集計中"
};

// Controls of the condition dialog (template 130).
enum ConditionControlId : int {
    IDC_CAPTION_COMPANY = 1000,
    IDC_CAPTION_PERIOD = 1001,
    IDC_CAPTION_FILING_CLASS = 1002,
    IDC_DEDUCTION_CAPTION = 1003,
    IDC_CAPTION_RANGE = 1004,
    IDC_RUN = 1005,
    IDC_CANCEL = 1006,
    IDC_OUTPUT_GROUP = 1007,
    IDC_OUTPUT_PATH = 1008,
    IDC_BROWSE = 1009,
    IDC_COMPANY_NAME = 1010,
    IDC_PERIOD = 1011,
    IDC_FILING_CLASS = 1012,
    IDC_DEDUCTION_VALUE = 1013,
    IDC_START_MONTH = 1014,
    IDC_START_MONTH_UNIT = 1015,
    IDC_END_MONTH = 1016,
    IDC_END_MONTH_UNIT = 1017,
    IDC_RANGE_DASH = 1018,
    IDC_MODE_JOURNAL = 1029,
    IDC_METHOD_GROUP = 1030,
    IDC_MODE_SAVED_RETURN = 1031,
    IDC_SAVED_RETURN_HINT = 1032,
};

// Controls of the progress window (template 131).
enum ProgressControlId : int {
    IDC_PROGRESS_OVERALL = 1019,
    IDC_PROGRESS_ACTIVITY = 1024,
};

// Statics nobody addresses.
constexpr int IDC_STATIC = -1;
