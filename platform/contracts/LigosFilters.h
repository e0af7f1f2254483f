// Ligos GoMotion encoders; the program only asks them for the interfaces below.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {D3E07D43-E73C-4476-BE94-637C6753CF23} "Ligos GoMotion Capture Encoder Filter (Orvanta)"
static const GUID CLSID_LigosCaptureEncoder = {0xd3e07d43, 0xe73c, 0x4476, {0xbe, 0x94, 0x63, 0x7c, 0x67, 0x53, 0xcf, 0x23}};
// {FF12DF2D-9702-4438-9B45-F64D191DCE69} "Ligos GoMotion.MPG SDK Transcode Sample"
static const GUID CLSID_LigosTranscodeSample = {0xff12df2d, 0x9702, 0x4438, {0x9b, 0x45, 0xf6, 0x4d, 0x19, 0x1d, 0xce, 0x69}};
// {55A4D441-6429-11D5-8737-0010A4E9FF94}
static const GUID IID_ILigosCaptureEncoder = {0x55a4d441, 0x6429, 0x11d5, {0x87, 0x37, 0x00, 0x10, 0xa4, 0xe9, 0xff, 0x94}};
// {FF12DF30-9702-4438-9B45-F64D191DCE69}
static const GUID IID_ILigosTranscodeSample = {0xff12df30, 0x9702, 0x4438, {0x9b, 0x45, 0xf6, 0x4d, 0x19, 0x1d, 0xce, 0x69}};
