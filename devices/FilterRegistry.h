// The filter registry: one FilterDescriptor per wrapper class, naming a
// filter class identifier, or a device category and friendly name, with the
// factory that makes the wrapper. The graph wrapper looks filters up here and
// falls back to a plain CFilterWrapper when no record matches.
#pragma once

#include <windows.h>

#include <new>

class CFilterGraphWrapper;
class CFilterWrapper;

#define KAV_FILTER_NAME_SIZE 128
#define KAV_CLASS_FILTER_NAME "CLASS_FILTER"  // matches every name of its category

typedef CFilterWrapper* (*FilterFactory)(CFilterGraphWrapper* pOwner, int nFactoryArg);

struct FilterDescriptor {
    const GUID* clsid;     // records matched by class identifier
    const GUID* category;  // records matched by category and name
    char name[KAV_FILTER_NAME_SIZE];
    FilterFactory factory;
    FilterDescriptor* next;
    int matchedByName;                          // 1 after a name test, 0 after a class test
    char requestedName[KAV_FILTER_NAME_SIZE];  // the name asked for, for the factory
};

// Head of the list, complete before the program's own code runs.
extern FilterDescriptor* g_pFilterDescriptors;
// Zero-based index of the matching device the next by-name binding takes.
extern int g_nFilterInstance;

BOOL MatchesClsid(FilterDescriptor* pRecord, const GUID* pClsid);
// A name that does not fit requestedName matches no record.
BOOL MatchesCategoryAndName(FilterDescriptor* pRecord, const GUID* pCategory, const char* pszName);

// First record of the list that matches, or NULL.
FilterDescriptor* FindFilterDescriptorByClsid(const GUID* pClsid);
FilterDescriptor* FindFilterDescriptorByName(const GUID* pCategory, const char* pszName);

// The factory of every wrapper class: the by-name constructor with the
// requested name after a name match, else the by-class constructor. NULL
// when memory runs out.
template <class T, FilterDescriptor& R>
CFilterWrapper* CreateFilterWrapper(CFilterGraphWrapper* pOwner, int nFactoryArg) {
    if (R.matchedByName == 1) return new (std::nothrow) T(pOwner, R.category, R.requestedName, (BOOL)nFactoryArg);
    return new (std::nothrow) T(pOwner, R.clsid);
}
