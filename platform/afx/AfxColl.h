// Collections in the MFC manner: CArray, CList, CMap and the usual typed
// forms (CStringArray, CPtrArray, CStringList, CMapStringToPtr, ...).
#pragma once

#include <windows.h>
#include <string.h>
#include <vector>
#include "AfxObject.h"
#include "AfxString.h"

// Template containers supply an array over std::vector, a doubly linked list and a chained hash
// map, and short derived classes fix their types for common uses. POSITION is an opaque pointer:
// the list and the map cast their node addresses to it, so a walk starts from a position, passes
// it by reference to GetNext or GetNextAssoc, and ends when it becomes NULL. TYPE or KEY is what
// gets stored, while the ARG_ form is how callers pass it, so a CString can be stored from an
// LPCSTR. Containers of pointers never delete what the pointers refer to.
struct __POSITION {};
typedef __POSITION* POSITION;
// Marks a map walk that has not yet reached its first entry. It must differ from NULL, which means
// the walk is over.
#define BEFORE_START_POSITION ((POSITION)-1L)

// Array with MFC growth: SetSize(n, nGrowBy); nGrowBy 0 or -1 keeps the
// automatic step of size/8 clamped to 4..1024 elements.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() : m_nGrowBy(0) {}

    INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
    INT_PTR GetCount() const { return (INT_PTR)m_data.size(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop running up to and including this bound does nothing.
    INT_PTR GetUpperBound() const { return (INT_PTR)m_data.size() - 1; }
    // A negative nGrowBy leaves the stored step as it was, while 0 goes back to the automatic
    // step. New elements are value-initialized, so numbers and pointers start at zero. Shrinking
    // destroys the tail but keeps the memory until FreeExtra.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
        if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
        if (nNewSize < 0) nNewSize = 0;
        Grow((size_t)nNewSize);
        m_data.resize((size_t)nNewSize);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    // The index is not checked here or in the other accessors: it must lie between 0 and
    // GetUpperBound().
    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[(size_t)nIndex]; }
    TYPE& GetAt(INT_PTR nIndex) { return m_data[(size_t)nIndex]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[(size_t)nIndex] = newElement; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[(size_t)nIndex]; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[(size_t)nIndex]; }
    // An empty array gives NULL. The pointer goes stale as soon as a call makes the vector
    // reallocate.
    const TYPE* GetData() const { return m_data.empty() ? NULL : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? NULL : m_data.data(); }
    const TYPE& operator[](INT_PTR nIndex) const { return m_data[(size_t)nIndex]; }
    TYPE& operator[](INT_PTR nIndex) { return m_data[(size_t)nIndex]; }

    // A negative index is ignored. Writing past the end fills the gap: with 2 elements, index 5
    // makes the size 6 and leaves elements 2 to 4 value-initialized.
    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
        if (nIndex < 0) return;
        if ((size_t)nIndex >= m_data.size()) SetSize(nIndex + 1);
        m_data[(size_t)nIndex] = newElement;
    }
    // Returns the index of the new element. Growing first means push_back finds room and does not
    // apply the vector's own growth policy.
    INT_PTR Add(ARG_TYPE newElement) {
        TYPE copy(newElement);  // newElement may live in this array
        Grow(m_data.size() + 1);
        m_data.push_back(copy);
        return (INT_PTR)m_data.size() - 1;
    }
    // Copying the source first makes appending an array to itself work, because reserve and insert
    // may move the elements being read. Returns the index of the first appended element.
    INT_PTR Append(const CArray& src) {
        INT_PTR nOld = GetSize();
        std::vector<TYPE> copy(src.m_data);
        Grow(m_data.size() + copy.size());
        m_data.insert(m_data.end(), copy.begin(), copy.end());
        return nOld;
    }
    void Copy(const CArray& src) {
        if (this != &src) m_data = src.m_data;
    }
    // An index past the end pads the array first: with 3 elements, inserting 2 copies at index 5
    // resizes to 5 and ends at 7. The local copy protects newElement if it refers into this array.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount <= 0) return;
        TYPE copy(newElement);
        if ((size_t)nIndex > m_data.size()) SetSize(nIndex);
        Grow(m_data.size() + (size_t)nCount);
        m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
    }
    // The temporary copy allows an array to be inserted into itself.
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
        if (pNewArray == NULL || nStartIndex < 0) return;
        std::vector<TYPE> copy(pNewArray->m_data);
        if ((size_t)nStartIndex > m_data.size()) SetSize(nStartIndex);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    // The count is cut to what exists: with 5 elements, RemoveAt(3, 10) has its end reduced from
    // 13 to 5 and removes elements 3 and 4. An index out of range does nothing.
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
        if (nIndex < 0 || nCount <= 0 || (size_t)nIndex >= m_data.size()) return;
        size_t nEnd = (size_t)(nIndex + nCount);
        if (nEnd > m_data.size()) nEnd = m_data.size();
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + nEnd);
    }

protected:
    // Reserves capacity ahead of an insertion without changing the size. With 100 elements,
    // capacity 100 and 101 needed, the automatic step is 100 / 8 = 12, so 112 are reserved. An
    // empty array steps by 4, and 10000 elements step by 1024 rather than 1250. A need larger than
    // the step wins.
    void Grow(size_t nNeeded) {
        if (nNeeded <= m_data.capacity()) return;
        size_t nStep = (size_t)m_nGrowBy;
        if (m_nGrowBy <= 0) {
            nStep = m_data.size() / 8;
            if (nStep < 4) nStep = 4;
            if (nStep > 1024) nStep = 1024;
        }
        size_t nNew = m_data.capacity() + nStep;
        m_data.reserve(nNew > nNeeded ? nNew : nNeeded);
    }

    std::vector<TYPE> m_data;
    // Growth step in elements; 0 selects the automatic step.
    INT_PTR m_nGrowBy;
};

// Doubly linked list; POSITION values stay valid until their node is removed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // Each node is a separate allocation that does not move, which is why its address can serve as
    // a POSITION.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
        CNode(ARG_TYPE value) : pNext(NULL), pPrev(NULL), data(value) {}
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) : m_pHead(NULL), m_pTail(NULL), m_nCount(0) {}
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty: the head and tail accessors follow the pointer without a check,
    // as do RemoveHead and RemoveTail.
    TYPE& GetHead() { return m_pHead->data; }
    const TYPE& GetHead() const { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    const TYPE& GetTail() const { return m_pTail->data; }

    TYPE RemoveHead() {
        CNode* p = m_pHead;
        // The value is copied out first because Unlink deletes the node that holds it.
        TYPE value = p->data;
        Unlink(p);
        return value;
    }
    TYPE RemoveTail() {
        CNode* p = m_pTail;
        TYPE value = p->data;
        Unlink(p);
        return value;
    }
    // On an empty list m_pHead is NULL, which InsertBefore accepts and turns into the first node.
    // AddTail relies on InsertAfter in the same way.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore((POSITION)m_pHead, newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter((POSITION)m_pTail, newElement); }
    void AddHead(CList* pNewList) {
        // Walks the other list backwards so its order survives: adding 1, 2 in front of 3 inserts
        // 2, then 1, giving 1, 2, 3.
        for (POSITION pos = pNewList->GetTailPosition(); pos;) AddHead(pNewList->GetPrev(pos));
    }
    void AddTail(CList* pNewList) {
        for (POSITION pos = pNewList->GetHeadPosition(); pos;) AddTail(pNewList->GetNext(pos));
    }
    void RemoveAll() {
        while (m_pHead) Unlink(m_pHead);
    }

    POSITION GetHeadPosition() const { return (POSITION)m_pHead; }
    POSITION GetTailPosition() const { return (POSITION)m_pTail; }
    // Returns the current element and moves rPosition on, so the position must not be NULL. To
    // remove while walking, save the position, call GetNext, then pass the saved one to RemoveAt;
    // the walk already stands on the next node.
    TYPE& GetNext(POSITION& rPosition) {
        CNode* p = (CNode*)rPosition;
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* p = (CNode*)rPosition;
        rPosition = (POSITION)p->pNext;
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* p = (CNode*)rPosition;
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* p = (CNode*)rPosition;
        rPosition = (POSITION)p->pPrev;
        return p->data;
    }
    TYPE& GetAt(POSITION position) { return ((CNode*)position)->data; }
    const TYPE& GetAt(POSITION position) const { return ((CNode*)position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { ((CNode*)pos)->data = newElement; }
    void RemoveAt(POSITION position) {
        if (position) Unlink((CNode*)position);
    }

    // A NULL position means before the head. The node is built before any link changes, so a
    // constructor that throws leaves the list as it was.
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        CNode* pNew = new CNode(newElement);
        CNode* pAt = (CNode*)position;
        if (pAt == NULL) pAt = m_pHead;
        if (pAt == NULL) {
            m_pHead = m_pTail = pNew;
        } else {
            pNew->pNext = pAt;
            pNew->pPrev = pAt->pPrev;
            // A node without a predecessor was the head, so the new node takes over m_pHead. This
            // must run before pAt->pPrev is overwritten below.
            if (pAt->pPrev) pAt->pPrev->pNext = pNew; else m_pHead = pNew;
            pAt->pPrev = pNew;
        }
        ++m_nCount;
        return (POSITION)pNew;
    }
    // Mirror image of InsertBefore: a NULL position means after the tail.
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        CNode* pNew = new CNode(newElement);
        CNode* pAt = (CNode*)position;
        if (pAt == NULL) pAt = m_pTail;
        if (pAt == NULL) {
            m_pHead = m_pTail = pNew;
        } else {
            pNew->pPrev = pAt;
            pNew->pNext = pAt->pNext;
            if (pAt->pNext) pAt->pNext->pPrev = pNew; else m_pTail = pNew;
            pAt->pNext = pNew;
        }
        ++m_nCount;
        return (POSITION)pNew;
    }
    // Linear search with the == of TYPE. The node at startAfter is itself skipped, so passing the
    // last hit finds the next match.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const {
        CNode* p = startAfter ? ((CNode*)startAfter)->pNext : m_pHead;
        for (; p; p = p->pNext)
            if (p->data == searchValue) return (POSITION)p;
        return NULL;
    }
    // Follows nIndex links from the head, so the cost grows with the index. Out of range gives
    // NULL.
    POSITION FindIndex(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= m_nCount) return NULL;
        CNode* p = m_pHead;
        while (nIndex-- > 0) p = p->pNext;
        return (POSITION)p;
    }

private:
    // Nodes are owned through raw pointers; a memberwise copy would delete them twice.
    CList(const CList&) = delete;
    void operator=(const CList&) = delete;
    // Joins the neighbours, or moves the head or tail when there is none on that side, and then
    // frees the node. Its POSITION is invalid from then on. RemoveAll's loop ends because m_pHead
    // is updated here.
    void Unlink(CNode* p) {
        if (p->pPrev) p->pPrev->pNext = p->pNext; else m_pHead = p->pNext;
        if (p->pNext) p->pNext->pPrev = p->pPrev; else m_pTail = p->pPrev;
        delete p;
        --m_nCount;
    }
    CNode* m_pHead;
    CNode* m_pTail;
    INT_PTR m_nCount;
};

// Hash values of map keys.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
    // For integer and pointer keys, folds the upper half into the lower and mixes in a copy
    // shifted right by 4, so aligned addresses still vary in their low bits. Key 0x20 gives 0x2 ^
    // 0x20 = 0x22.
    ULONGLONG v = (ULONGLONG)(ULONG_PTR)key;
    return (UINT)(v ^ (v >> 32)) >> 4 ^ (UINT)v;
}
// Hashes the characters rather than the address, so equal strings in different buffers reach the
// same bucket.
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key) {
    // Each step multiplies by 33 and adds the character: "ab" gives 97, then 97 * 33 + 98 = 3299.
    // The BYTE cast keeps characters above 127 from being added as negative numbers. A null
    // pointer hashes to 0.
    UINT nHash = 0;
    while (key && *key) nHash = (nHash << 5) + nHash + (BYTE)*key++;
    return nHash;
}
template <>
inline UINT HashKey<const CString&>(const CString& key) { return HashKey<LPCSTR>((LPCSTR)key); }
template <>
inline UINT HashKey<CString>(CString key) { return HashKey<LPCSTR>((LPCSTR)key); }

// Hash map; iteration order is unspecified, as in MFC.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    struct CPair {
        // The key is const because changing it in place would leave the entry in the wrong bucket.
        const KEY key;
        VALUE value;
    protected:
        CPair(ARG_KEY keyval) : key(keyval), value() {}
    };

private:
    struct CAssoc : CPair {
        CAssoc* pNext;
        // Holds the bucket index, already reduced by the table size, not the full hash.
        // GetNextAssoc uses it to find the following bucket.
        UINT nHashValue;
        CAssoc(ARG_KEY k) : CPair(k), pNext(NULL), nHashValue(0) {}
    };

public:
    // The bucket array is not allocated until the first insertion. The bucket count does not grow
    // with the entries, so call InitHashTable with a larger size before filling a big map.
    explicit CMap(INT_PTR nBlockSize = 10) : m_pHashTable(NULL), m_nHashTableSize(17), m_nCount(0) {}
    ~CMap() { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return m_nHashTableSize; }

    // On a miss rValue is left unchanged and nothing is inserted.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        UINT nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (p == NULL) return FALSE;
        rValue = p->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const {
        UINT nHash;
        return GetAssocAt(key, nHash);
    }
    // The pointer stays valid until that key is removed, as entries are not moved between
    // allocations. A miss gives NULL.
    CPair* PLookup(ARG_KEY key) {
        UINT nHash;
        return GetAssocAt(key, nHash);
    }
    // A missing key is inserted with a value-initialized value, so even reading through this
    // operator adds an entry. Use Lookup or PLookup to test for a key.
    VALUE& operator[](ARG_KEY key) {
        UINT nHash;
        CAssoc* p = GetAssocAt(key, nHash);
        if (p == NULL) {
            // Allocates with the size that nHash was just computed from, so nHash remains a valid
            // index.
            if (m_pHashTable == NULL) InitHashTable(m_nHashTableSize);
            p = new CAssoc(key);
            p->nHashValue = nHash;
            p->pNext = m_pHashTable[nHash];
            m_pHashTable[nHash] = p;
            ++m_nCount;
        }
        return p->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) {
        if (m_pHashTable == NULL) return FALSE;
        UINT nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        // pp points at the link leading to the current entry, so the first entry of a chain and a
        // later one are unhooked by the same assignment.
        for (CAssoc** pp = &m_pHashTable[nHash]; *pp; pp = &(*pp)->pNext) {
            if ((*pp)->key == key) {
                CAssoc* p = *pp;
                *pp = p->pNext;
                delete p;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        if (m_pHashTable) {
            for (UINT i = 0; i < m_nHashTableSize; ++i) {
                for (CAssoc* p = m_pHashTable[i]; p;) {
                    // The link has to be read before the entry holding it is deleted.
                    CAssoc* pNext = p->pNext;
                    delete p;
                    p = pNext;
                }
            }
            // The table goes too, but m_nHashTableSize stays, so the next insertion allocates the
            // same number of buckets again.
            delete[] m_pHashTable;
            m_pHashTable = NULL;
        }
        m_nCount = 0;
    }
    // Sets the bucket count; only while the map is empty.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        // Entries already stored would sit in buckets chosen by the old size, so a filled map
        // refuses the change without notice.
        if (m_nCount != 0 || hashSize == 0) return;
        delete[] m_pHashTable;
        m_pHashTable = NULL;
        m_nHashTableSize = hashSize;
        if (bAllocNow) {
            m_pHashTable = new CAssoc*[hashSize];
            // Empty buckets must be NULL, since every chain walk stops there.
            memset(m_pHashTable, 0, sizeof(CAssoc*) * hashSize);
        }
    }

    POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
    // Returns the current entry and steps ahead to the next. At the end of a chain in bucket 3 the
    // search goes on from bucket 4. Since the position already names the next entry, the one just
    // returned may be removed during the walk, but not the next one.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
        CAssoc* p = (CAssoc*)rNextPosition;
        if (p == (CAssoc*)BEFORE_START_POSITION) p = FirstFrom(0);
        if (p == NULL) {
            rNextPosition = NULL;
            return;
        }
        rKey = p->key;
        rValue = p->value;
        CAssoc* pNext = p->pNext ? p->pNext : FirstFrom(p->nHashValue + 1);
        rNextPosition = (POSITION)pNext;
    }

private:
    CMap(const CMap&) = delete;
    void operator=(const CMap&) = delete;
    // Finds the first entry in bucket nBucket or later. A start equal to the table size, as after
    // the last bucket, gives NULL.
    CAssoc* FirstFrom(UINT nBucket) const {
        if (m_pHashTable == NULL) return NULL;
        for (UINT i = nBucket; i < m_nHashTableSize; ++i)
            if (m_pHashTable[i]) return m_pHashTable[i];
        return NULL;
    }
    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const {
        // Set even when there is no table or no match, because operator[] needs the bucket for its
        // insertion.
        nHash = HashKey<ARG_KEY>(key) % m_nHashTableSize;
        if (m_pHashTable == NULL) return NULL;
        for (CAssoc* p = m_pHashTable[nHash]; p; p = p->pNext)
            if (p->key == key) return p;
        return NULL;
    }
    CAssoc** m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
};

class CStringArray : public CArray<CString, LPCSTR> {
public:
    INT_PTR Add(LPCSTR psz) { return CArray<CString, LPCSTR>::Add(psz); }
    // Declaring Add here hides the inherited one, so both argument forms are spelled out and
    // forwarded.
    INT_PTR Add(const CString& str) { return CArray<CString, LPCSTR>::Add((LPCSTR)str); }
};
class CPtrArray : public CArray<void*, void*> {};
// Stores bare pointers; removing an element or destroying the array leaves the objects alive for
// their owner to delete.
class CObArray : public CArray<CObject*, CObject*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};

// The list-joining overloads are repeated because the LPCSTR versions would otherwise hide them.
class CStringList : public CList<CString, LPCSTR> {
public:
    POSITION AddHead(LPCSTR psz) { return CList<CString, LPCSTR>::AddHead(psz); }
    POSITION AddTail(LPCSTR psz) { return CList<CString, LPCSTR>::AddTail(psz); }
    void AddHead(CStringList* p) { CList<CString, LPCSTR>::AddHead(p); }
    void AddTail(CStringList* p) { CList<CString, LPCSTR>::AddTail(p); }
};
class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};

// Keys are stored as CString but passed as LPCSTR, which selects the text hash above. That hash
// distinguishes upper and lower case.
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {};
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {};
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {};
// Pointer keys are hashed and compared by address, not by what they point to.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {};
