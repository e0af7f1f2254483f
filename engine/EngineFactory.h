// Creation of the engines behind Export_Zol_CreateMediaPlayer. Each concrete
// engine registers its creation function for its EMPlayMediaSource kind (1
// capture engine, 2 file player), usually with KAV_REGISTER_ENGINE in its own
// source file; the exports create through the table and never name the
// concrete classes. A kind without a registered engine creates nothing.
#pragma once

#include "EngineTypes.h"

class CMediaEngine;

// Returns a new engine, or NULL when the object cannot be created.
typedef CMediaEngine* (*PFN_CREATE_ENGINE)();

class CEngineFactory {
public:
    // Puts pfnCreate (NULL clears) in the slot of the kind; returns the
    // function that was there before. Kinds other than 1 and 2 are ignored
    // (result NULL).
    static PFN_CREATE_ENGINE Register(EMPlayMediaSource nKind, PFN_CREATE_ENGINE pfnCreate);
    // The function registered for the kind, NULL when there is none.
    static PFN_CREATE_ENGINE Find(EMPlayMediaSource nKind);
    // A new engine of the kind, NULL for an unknown kind, an empty slot or a
    // creation that failed.
    static CMediaEngine* Create(EMPlayMediaSource nKind);
};

// Registers a creation function while the program starts.
class CEngineRegistrar {
public:
    CEngineRegistrar(EMPlayMediaSource nKind, PFN_CREATE_ENGINE pfnCreate) {
        CEngineFactory::Register(nKind, pfnCreate);
    }
};

#define KAV_ENGINE_CONCAT_(a, b) a##b
#define KAV_ENGINE_CONCAT(a, b) KAV_ENGINE_CONCAT_(a, b)
// At namespace scope of the engine's source file, e.g.
//   KAV_REGISTER_ENGINE(EMPMS_MEDIAFILE, &CFilePlayerEngine::CreateEngine)
// The program links the whole engine library (target kav_engine_whole), so
// the registration is kept even though nothing names it.
#define KAV_REGISTER_ENGINE(kind, pfn) \
    static CEngineRegistrar KAV_ENGINE_CONCAT(s_engineRegistrar_, __LINE__)((kind), (pfn));
