// The tuner of the USB capture boxes: base-tuner defaults at the box's
// addresses, the parameters of a real model copied in, and tuning, status and
// standard setup dispatched on the copied model id.
#pragma once

#include "TunerBase.h"

class CUsbBoxTuner : public CTunerBase {
public:
    explicit CUsbBoxTuner(CBusAccess* pBus);
    ~CUsbBoxTuner() override { StopChannelSearch(); }

    void CopyModelParameters(const CTunerBase& model);

    BOOL SetFmFrequency(float fKHz) override;
    BOOL IsTvTuned() override;
    BOOL SetTvFrequency(float fKHz) override;
    BOOL ReadTvStatus(DWORD* pLevel) override;
    BOOL SetVideoStandard(long standard) override;

    BYTE m_byDemodAddr;  // demodulator register 0x1F for IsTvTuned; 0x42 or 0x4B
};

// The copy of model parameters onto any tuner (the box tuner, or the model-97
// class that the boxes use for that module).
void CopyTunerModelParameters(CTunerBase& target, const CTunerBase& model);

// Builds a box's tuner for a model id as the box wrappers do: a CUsbBoxTuner
// (a CFQ1216ME_5 for model 97) with the model's parameters, writing at 0xC6,
// and the demodulator at 0x4B when only that address answers. An id without a
// class keeps the box defaults. Null for model 0. With an owner the model
// object is made through CreateTuner (which probes its address); the box
// tuner itself has no owner (its lock confirmation reads its own status).
CTunerBase* CreateUsbBoxTuner(CBusAccess* pBus, long modelId, CTunerOwner* pOwner = NULL);
