// Resource identifiers of the filter library.
#pragma once

#define IDS_PAGE_TITLE 101
#define IDD_DEMUX_PAGE 201
#define IDC_AVSYNC 201
#define IDC_AVINTERVAL 202
#define IDC_DELIVER_THREAD 203
#define IDC_ONLY_MPEG1 204
#define IDC_START_NEW_MEDIA 205
