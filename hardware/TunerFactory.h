// The tuner models the system knows (id and name) and the factory that turns a
// model id into a tuner object of the model's class.
#pragma once

#include <string>
#include <vector>

#include "TunerBase.h"

// A tuner model id: the model byte of a card's EEPROM, or the code a USB box reports.
typedef long TunerModel;

struct TunerModelRow {
    TunerModel id;
    std::string name;
};

// Filled once, in table order, on first use.
void FillTunerModelTable();
const std::vector<TunerModelRow>& TunerModelTable();
// Name of the first row with that id; empty when the id has no row.
std::string TunerModelName(TunerModel modelId);

typedef CTunerBase* (*TunerCreator)(CBusAccess* pBus);
// Creator of a model id; null for ids without a class (0, 135, unknown ids).
TunerCreator FindTunerCreator(TunerModel modelId);

// Makes the tuner of a model on the owner's bus, records the owner in it and
// lets the owner check (and if need be find) the tuner's I2C address. Null for
// an id without a class; the address probe runs in that case too.
CTunerBase* CreateTuner(CTunerOwner* pOwner, TunerModel modelId);
