// Colour converters and the time-delay filter named by the graphs: each
// passes video from its input to its output.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {690FD747-9E46-4B00-8887-10B321032CEB}: added as "Color Convert", "RecdColor Convert", "VRT Convert"
static const GUID CLSID_OrvantaColorConverter = {0x690fd747, 0x9e46, 0x4b00, {0x88, 0x87, 0x10, 0xb3, 0x21, 0x03, 0x2c, 0xeb}};
#define COLORCONVERTER_INPUT_PIN L"Input"
#define COLORCONVERTER_OUTPUT_PIN L"Out"

// {32EDFAC2-2540-11D6-919F-00A0CCA0F7C6} "Color Convert"
static const GUID CLSID_ColorConvert = {0x32edfac2, 0x2540, 0x11d6, {0x91, 0x9f, 0x00, 0xa0, 0xcc, 0xa0, 0xf7, 0xc6}};
// {0410FD12-9320-48B2-9EC5-0FB976127A4B} "Time Delay"
static const GUID CLSID_TimeDelay = {0x0410fd12, 0x9320, 0x48b2, {0x9e, 0xc5, 0x0f, 0xb9, 0x76, 0x12, 0x7a, 0x4b}};
