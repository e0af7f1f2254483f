// Resource ids of the settings dialog and its pages (SettingsDialogs.rc).
#pragma once

// ---- the dialog (129) and its buttons
#define IDD_SETTINGS               129
// Control ids need to be unique only within one dialog or page, and the pages below do reuse
// numbers. Look a control up through the window of its own page, and do not tell controls apart by
// number alone in code that serves several pages.
#define IDC_SET_TREE               1000
#define IDC_SET_FRAME              1001
#define IDC_SET_DISCARD            4124
#define IDC_SET_APPLY              4125
#define IDC_SET_CLOSE_BOX          4135
#define IDC_SET_CLOSE              4160
#define IDC_SET_OK                 4300

// ---- page templates
#define IDD_PAGE_ADVANCED          107
#define IDD_PAGE_ENCODER           108
#define IDD_PAGE_CHANNELS          137
#define IDD_PAGE_STORAGE           138
#define IDD_PAGE_DISC              140
#define IDD_PAGE_RECORD_FORMAT     233
// The control ids of this page and of page 305 are in ScheduleResource.h; those of page 140 are in
// disc_resource.h.
#define IDD_PAGE_SCHEDULE_ITEM     303
#define IDD_PAGE_PREPROCESS        304
#define IDD_PAGE_SCHEDULE_LIST     305
#define IDD_PAGE_VIDEO             306
#define IDD_PAGE_DVD_PARAMS        679

// ---- skin of the dialog and the pages
#define IDB_SETTINGS_BACKGROUND    142
// IDB_BURN_BACKGROUND in disc_resource.h is the same number, so the burn dialog shares this bitmap
// and a new picture here changes both.
#define IDB_PAGE_BACKGROUND        243
#define IDB_FRAME_EDGE_V           244
#define IDB_FRAME_EDGE_H           245
#define IDB_CHANNEL_IMAGES         495
#define IDB_SETTINGS_CLOSE_BOX     498

// ---- page titles and the pages' texts
#define IDS_PAGE_DISK              10
// Title numbers follow neither the template numbers nor one unbroken run: 10 to 17 are followed by
// 74 and 35108. A title has to be paired with its page by name, not by arithmetic.
#define IDS_PAGE_RECORD_FORMAT     11
#define IDS_PAGE_ENCODER           12
#define IDS_PAGE_PREPROCESS        13
#define IDS_PAGE_SCHEDULE_LIST     14
#define IDS_PAGE_CHANNELS          15
#define IDS_PAGE_VIDEO             16
#define IDS_PAGE_SCHEDULE_ITEM     17
#define IDS_PAGE_DVD_PARAMS        74
#define IDS_PAGE_DISC              35108
#define IDS_DISK_COLUMN_DISK       25
#define IDS_DISK_COLUMN_FREE       26
#define IDS_DISK_COLUMN_TOTAL      27
// String ids share one number space in a module, across all headers. The next number, 29, is
// already IDS_SCH_COLUMN_NAME, so the disk columns cannot grow upwards from here.
#define IDS_DISK_COLUMN_RATIO      28
#define IDS_CHOOSE_FOLDER          42  // its text is in Editing.rc (the media browser shares it)
#define IDS_NO_DISK_CHECKED        50
#define IDS_BAD_PARAMETERS         69
#define IDS_START_SCAN_ASK         35086
#define IDS_SCAN_DONE_ASK          35089
// Faults mended on the pages (texts of their own)
#define IDS_APPLY_REFUSED          35200
// Ids above 32767 turn negative in a signed 16-bit variable: 35201 would become -30335. Keep them
// in an int or UINT. 35210 and 35214 are taken by the schedule texts.
#define IDS_CITY_RENAME_ASK        35201
#define IDS_FREQUENCY_OUT_OF_RANGE 35202

// ---- general page (107)
#define IDC_GEN_BROWSE             1008
#define IDC_GEN_BMP                1021
#define IDC_GEN_JPEG               1022
#define IDC_GEN_QUALITY            1035
#define IDC_GEN_SNAP_FOLDER        1092
#define IDC_GEN_SHARP              4103
#define IDC_GEN_RECORD_DEVICE      4104
// One of the reused numbers: 4104 is the recording device here, the audio bitrate on the encoder
// page and the video bitrate on the DVD page.
#define IDC_GEN_RECORD_PORT        4105
#define IDC_GEN_AV_SIZE            4106
#define IDC_GEN_DV_SIZE            4107
#define IDC_GEN_NOISE_TEXT         4108
#define IDC_GEN_VOLUME_DEVICE      4109
#define IDC_GEN_SOFT               4110
#define IDC_GEN_OVERLAY            4112
#define IDC_GEN_HALF_FRAME         4113
#define IDC_GEN_NOISE              4114
#define IDC_GEN_NOISE_LEVEL        4116
#define IDC_GEN_QUALITY_TEXT       4136
#define IDC_GEN_VOLUME_PORT        4158
#define IDC_GEN_HIDE_DV_PREVIEW    4161
#define IDC_GEN_3DCOMB             4247

// ---- encoder page (108)
#define IDC_ENC_DEFAULT            1013
// These are not IDOK and IDCANCEL, unlike the schedule item page's 1 and 2. The Esc key reaches a
// dialog as IDCANCEL, so it does not arrive as IDC_ENC_PAGE_CANCEL.
#define IDC_ENC_PAGE_OK            1015
#define IDC_ENC_PAGE_CANCEL        1016
#define IDC_ENC_VALUE              1037
#define IDC_ENC_GROUP_RATE         1158
// CBR and VBR have the same numbers on the DVD page, but the likeness ends there: 4107 is the GOP
// here and the audio mode there. Handlers cannot be shared between the two pages by number.
#define IDC_ENC_CBR                4102
#define IDC_ENC_VBR                4103
#define IDC_ENC_AUDIO_BITRATE      4104
#define IDC_ENC_BITRATE            4105
#define IDC_ENC_PICTURE_SIZE       4106
#define IDC_ENC_GOP                4107
#define IDC_ENC_MODE               4126
#define IDC_ENC_VALUE_TEXT         4127
#define IDC_ENC_MPEG4_SIZE         4131
// The names with an L and a number repeat their value, so renumbering one means renaming it. They
// are not a closed range: 4217, 4218 and 4222 in between are working controls, and a loop from
// 4204 to 4223 would touch those too.
#define IDC_ENC_L4204              4204
#define IDC_ENC_L4205              4205
#define IDC_ENC_L4206              4206
#define IDC_ENC_L4207              4207
#define IDC_ENC_L4211              4211
#define IDC_ENC_L4215              4215
#define IDC_ENC_L4216              4216
#define IDC_ENC_CRC_ON             4217
#define IDC_ENC_CRC_OFF            4218
#define IDC_ENC_L4219              4219
#define IDC_ENC_L4220              4220
#define IDC_ENC_L4221              4221
#define IDC_ENC_CLOSED_GOP         4222
#define IDC_ENC_L4223              4223
#define IDC_ENC_LABEL1             4224
#define IDC_ENC_LABEL2             4225
#define IDC_ENC_STEREO             4226
#define IDC_ENC_DUAL               4227
#define IDC_ENC_MONO               4228
#define IDC_ENC_32K                4233
#define IDC_ENC_44K                4234
#define IDC_ENC_48K                4235
#define IDC_ENC_VBR_TEXT           4238
#define IDC_ENC_VBR_SLIDER         4239
#define IDC_ENC_L4258              4258

// ---- record-format page (233)
#define IDC_FMT_HIGH_QUALITY       4102
#define IDC_FMT_DVD                4103
#define IDC_FMT_TS_LENGTH          4105
#define IDC_FMT_LOW_CPU            4128
#define IDC_FMT_UNUSED_LIST        4129
#define IDC_FMT_KEEP_TS            4169
// The format ids 4251 to 4257 are consecutive, but IDC_FMT_DVD (4103) and IDC_FMT_HIGH_QUALITY
// (4102) lie outside, so a range test over the run misses them.
#define IDC_FMT_VCD                4251
#define IDC_FMT_SVCD               4252
#define IDC_FMT_AVI                4253
#define IDC_FMT_HIDVD              4254
#define IDC_FMT_MPEG4              4255
#define IDC_FMT_MPEG1              4256
#define IDC_FMT_MPEG2              4257

// ---- DVD parameters page (679)
#define IDC_DVD_CBR                4102
#define IDC_DVD_VBR                4103
#define IDC_DVD_VIDEO_BITRATE      4104
#define IDC_DVD_AUDIO_MODE         4107
#define IDC_DVD_PEAK               4108
#define IDC_DVD_AUDIO_BITRATE      4109
#define IDC_DVD_CRC                4241
#define IDC_DVD_SAMPLE_RATE        4242
#define IDC_DVD_MUX                4243
#define IDC_DVD_NAV                4244
#define IDC_DVD_MPEG2              4245
#define IDC_DVD_AC3                4246
#define IDC_DVD_L_QUANT            4247
// 4248 to 4250 are also New, Up and Down on the channel page.
#define IDC_DVD_L_MUX              4248
#define IDC_DVD_L_MBPS1            4249
#define IDC_DVD_L_MBPS2            4250

// ---- storage page (138)
#define IDC_STO_DISKS              1021
// The two next/stop pairs are numbered differently: next is 1045 and stop 1054 for a full disk,
// while for the maximum length stop is 1056 and next 1057. An offset worked out for one pair picks
// the wrong control in the other.
#define IDC_STO_FULL_NEXT          1045
#define IDC_STO_RESERVED           1046
#define IDC_STO_FOLDER             1047
#define IDC_STO_FULL_STOP          1054
#define IDC_STO_MAX_LENGTH         1055
#define IDC_STO_MAX_STOP           1056
#define IDC_STO_MAX_NEXT           1057
#define IDC_STO_VALID_DISKS        1086

// ---- channel page (137)
#define IDC_CH_LIST                2054
#define IDC_CH_NAME                2055
#define IDC_CH_FREQUENCY           2056
#define IDC_CH_ENTER               2057
#define IDC_CH_FAVOURITE           2058
#define IDC_CH_DELETE              2059
// 2060 is skipped, so the ids from 2054 to 2071 are not a gapless run.
#define IDC_CH_SCAN                2061
#define IDC_CH_RENAME              2062
#define IDC_CH_FINE_TUNE           2063
#define IDC_CH_COUNTRY             2064
#define IDC_CH_CITY                2065
#define IDC_CH_FAVOURITES_ONLY     2066
#define IDC_CH_KEEP_NAMES          2067
#define IDC_CH_CABLE               2068
#define IDC_CH_ANTENNA             2069
#define IDC_CH_AUTO                2070
#define IDC_CH_STANDARD            2071
#define IDC_CH_TIMESHIFT           4162
#define IDC_CH_NEW                 4248
#define IDC_CH_UP                  4249
#define IDC_CH_DOWN                4250
