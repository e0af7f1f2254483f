// Dump and pre-dump filters: the dump filter ("Dump", pin "Input") writes
// everything it receives to the file set through IFileSinkFilter; the
// pre-dump filter passes its input on unchanged.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {36A5F770-FE4C-11CE-A8ED-00AA002FEAB5} "Dump"
static const GUID CLSID_DumpFilter = {0x36a5f770, 0xfe4c, 0x11ce, {0xa8, 0xed, 0x00, 0xaa, 0x00, 0x2f, 0xea, 0xb5}};
// {248F05A7-690E-4B3E-B649-4EE205643DAE} "PreDump"
static const GUID CLSID_PreDumpFilter = {0x248f05a7, 0x690e, 0x4b3e, {0xb6, 0x49, 0x4e, 0xe2, 0x05, 0x64, 0x3d, 0xae}};

#define DUMP_INPUT_PIN L"Input"
#define PREDUMP_INPUT_PIN L"Input"
#define PREDUMP_OUTPUT_PIN L"Output"
