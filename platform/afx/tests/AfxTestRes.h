// Resource identifiers of the framework tests.
#pragma once

#define IDS_TEST_CAPTURE 101
#define IDS_TEST_FORMAT 102
#define IDS_TEST_EMPTYSLOT 103
#define IDS_TEST_INSERTS 117
