// Resources of the panels' tests only.
#pragma once
#define IDD_TEST_EMPTY_BAR   29001
#define IDM_TEST_BAR_MENU    29002
#define ID_TEST_FIRST        29010
#define ID_TEST_SECOND       29011
#define ID_TEST_OTHER        29012
