#include "EngineFactory.h"

namespace {

// Slots of kinds 1 and 2; constant-initialised, so registrations from other
// files' static initialisers find the table ready in any order.
PFN_CREATE_ENGINE g_pfnCreate[2] = {NULL, NULL};

PFN_CREATE_ENGINE* Slot(EMPlayMediaSource nKind) {
    if (nKind == EMPMS_CAPTURE) return &g_pfnCreate[0];
    if (nKind == EMPMS_MEDIAFILE) return &g_pfnCreate[1];
    return NULL;
}

}  // namespace

PFN_CREATE_ENGINE CEngineFactory::Register(EMPlayMediaSource nKind, PFN_CREATE_ENGINE pfnCreate) {
    PFN_CREATE_ENGINE* pSlot = Slot(nKind);
    if (pSlot == NULL) return NULL;
    PFN_CREATE_ENGINE pfnOld = *pSlot;
    *pSlot = pfnCreate;
    return pfnOld;
}

PFN_CREATE_ENGINE CEngineFactory::Find(EMPlayMediaSource nKind) {
    PFN_CREATE_ENGINE* pSlot = Slot(nKind);
    return pSlot ? *pSlot : NULL;
}

CMediaEngine* CEngineFactory::Create(EMPlayMediaSource nKind) {
    PFN_CREATE_ENGINE pfnCreate = Find(nKind);
    return pfnCreate ? pfnCreate() : NULL;
}
