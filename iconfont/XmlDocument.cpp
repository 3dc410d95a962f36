#include "iconfont/XmlDocument.h"

#include <algorithm>
#include <cstdint>
#include <new>

// Elements in blocks: a map file of thousands of glyphs makes tens of thousands of elements,
// and one allocation per element was most of the reader's time. The whole tree is torn down
// by one walk over the blocks, which needs no work list and never recurses.
//
// A torn-down element stays made, emptied, in its block: the next document of the thread
// (icon maps are read one after another) takes it with the storage its texts and child list
// had, so that a map read again allocates little. Only small storage is kept that way.
class CXmlNodePool {
public:
    CXmlNodePool() = default;
    CXmlNodePool(const CXmlNodePool&) = delete;
    CXmlNodePool& operator=(const CXmlNodePool&) = delete;
    ~CXmlNodePool() { DestroyAll(); }

    [[gnu::always_inline]] CXmlElement* New() {
        if (m_blocks.empty() || m_used == kBlockElements) {
            std::vector<std::unique_ptr<Slot[]>>& spare = SpareBlocks().blocks;
            if (spare.empty()) {
                m_blocks.push_back(std::unique_ptr<Slot[]>(new Slot[kBlockElements]));
            } else {
                m_blocks.push_back(std::move(spare.back()));
                spare.pop_back();
            }
            m_used = 0;
        }
        Slot& slot = m_blocks.back()[m_used];
        // Elements are taken in order, and a large tree's left the cache long ago.
        if (m_used + kAhead < kBlockElements) {
            Prefetch(&m_blocks.back()[m_used + kAhead]);
        }
        auto* element = reinterpret_cast<CXmlElement*>(slot.bytes);
        if (slot.state != Spare) {
            new (slot.bytes) CXmlElement;
        }
        slot.state = Alive;
        ++m_used;
        return element;
    }
    // An element released on its own (a subtree removed from the tree).
    static void Destroyed(CXmlElement* element) { reinterpret_cast<Slot*>(element)->state = Empty; }

    // Empties every element still alive and gives the blocks back. Links between pooled
    // elements are let go first, so no element reaches another.
    void DestroyAll() {
        // A child in one of the document's blocks is pooled without a look at it: reading the
        // children of an element with many, spread over the whole tree, was most of the
        // teardown's time.
        std::vector<std::uintptr_t>& starts = SpareBlocks().starts;
        starts.clear();
        for (const auto& block : m_blocks) {
            starts.push_back(reinterpret_cast<std::uintptr_t>(block.get()));
        }
        std::sort(starts.begin(), starts.end());
        const auto inBlocks = [&starts](std::uintptr_t at) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), at);
            return next != starts.begin() && at - next[-1] < sizeof(Slot) * kBlockElements;
        };
        for (size_t b = 0; b < m_blocks.size(); ++b) {
            const size_t used = b + 1 == m_blocks.size() ? m_used : kBlockElements;
            Slot* const slots = m_blocks[b].get();
            const auto blockStart = reinterpret_cast<std::uintptr_t>(slots);
            for (size_t i = 0; i < used; ++i) {
                // The walk outruns the cache: the slots ahead, and the child lists of nearer ones.
                if (i + kTeardownAhead < used) {
                    Prefetch(&slots[i + kTeardownAhead]);
                }
                if (i + kTeardownAhead / 2 < used && slots[i + kTeardownAhead / 2].state == Alive) {
                    __builtin_prefetch(
                        reinterpret_cast<const CXmlElement*>(slots[i + kTeardownAhead / 2].bytes)
                            ->children.data());
                }
                Slot& slot = slots[i];
                if (slot.state != Alive) {
                    continue;
                }
                auto* element = reinterpret_cast<CXmlElement*>(slot.bytes);
                for (auto& child : element->children) {
                    const auto at = reinterpret_cast<std::uintptr_t>(child.get());
                    if (child && (at - blockStart < sizeof(Slot) * kBlockElements || inBlocks(at) ||
                                  child->m_pooled)) {
                        static_cast<void>(child.release());
                    }
                }
                Recycle(*element);
                slot.state = Spare;
            }
        }
        SpareList& spare = SpareBlocks();
        for (auto& block : m_blocks) {
            if (spare.blocks.size() < kSpareBlocks) {
                spare.blocks.push_back(std::move(block));
            } else {
                DestroyBlock(block);
            }
        }
        m_blocks.clear();
        m_used = 0;
    }

private:
    static constexpr size_t kBlockElements = 512;
    static constexpr size_t kAhead = 4;
    static constexpr size_t kTeardownAhead = 8;
    // Storage an emptied element keeps for the next one: enough for a glyph's name, value
    // and members, little enough that a thread's spare blocks stay a few megabytes.
    static constexpr size_t kKeptTextUnits = 23;
    static constexpr size_t kKeptChildren = 8;
    enum State : unsigned char { Empty, Alive, Spare };
    struct Slot {
        alignas(CXmlElement) unsigned char bytes[sizeof(CXmlElement)];
        State state = Empty; // Alive and Spare slots hold a made element
    };

    // Back to the state of a new element, keeping small storage. Children not from a pool
    // (the only ones left in the list) are freed here.
    static void Recycle(CXmlElement& element) {
        if (element.children.capacity() > kKeptChildren) {
            decltype(element.children)().swap(element.children);
        } else {
            element.children.clear();
        }
        for (CString* text : {&element.name, &element.value}) {
            if (text->Str().capacity() > kKeptTextUnits) {
                std::u16string().swap(text->Str());
            } else {
                text->Empty();
            }
        }
        element.childCursor = -1;
    }
    static void Prefetch(const Slot* slot) {
        for (size_t at = 0; at < sizeof(Slot); at += 64) {
            __builtin_prefetch(reinterpret_cast<const char*>(slot) + at, 1);
        }
    }
    static void DestroyBlock(std::unique_ptr<Slot[]>& block) {
        for (size_t i = 0; i < kBlockElements; ++i) {
            if (block[i].state == Spare) {
                reinterpret_cast<CXmlElement*>(block[i].bytes)->~CXmlElement();
                block[i].state = Empty;
            }
        }
        block.reset();
    }

    // Blocks of documents gone, kept for the next document of the thread.
    static constexpr size_t kSpareBlocks = 128;
    struct SpareList {
        std::vector<std::unique_ptr<Slot[]>> blocks;
        std::vector<std::uintptr_t> starts; // a teardown's blocks, in address order
        ~SpareList() {
            for (auto& block : blocks) {
                DestroyBlock(block);
            }
        }
    };
    static SpareList& SpareBlocks() {
        thread_local SpareList spare;
        return spare;
    }
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    size_t m_used = 0;
};

void CXmlElementRelease::operator()(CXmlElement* element) const {
    if (element->m_pooled) {
        element->~CXmlElement();
        CXmlNodePool::Destroyed(element);
    } else {
        delete element;
    }
}

CXmlElement::~CXmlElement() {
    RemoveAllChildren();
}

CXmlElement* CXmlElement::AddChild() {
    std::unique_ptr<CXmlElement, CXmlElementRelease> child(m_pool ? m_pool->New() : new CXmlElement);
    child->m_pool = m_pool;
    child->m_pooled = m_pool != nullptr;
    children.push_back(std::move(child));
    return children.back().get();
}

void CXmlElement::RemoveAllChildren() {
    // Descendants are moved onto a work list and freed once they have no children left,
    // so no destructor ever recurses.
    std::vector<std::unique_ptr<CXmlElement, CXmlElementRelease>> pending = std::move(children);
    children.clear();
    childCursor = -1;
    while (!pending.empty()) {
        std::unique_ptr<CXmlElement, CXmlElementRelease> element = std::move(pending.back());
        pending.pop_back();
        if (!element) {
            continue; // let go of by the pool's teardown
        }
        for (auto& child : element->children) {
            pending.push_back(std::move(child));
        }
        element->children.clear();
    }
}

CString CXmlElement::GetDecodedValue() const {
    return DecodeEntities(value);
}

CXmlDocument::CXmlDocument() : m_pool(std::make_unique<CXmlNodePool>()) {
    root.m_pool = m_pool.get();
}

CXmlDocument::~CXmlDocument() {
    ReleaseTree();
}

void CXmlDocument::ReleaseTree() {
    for (auto& child : root.children) {
        if (child && child->m_pooled) {
            static_cast<void>(child.release()); // destroyed with the pool below
        }
    }
    root.RemoveAllChildren(); // any element made outside the pool
    m_pool->DestroyAll();
}

void CXmlDocument::Clear() {
    ReleaseTree();
    root.name.Empty();
    root.value.Empty();
    root.childCursor = -1;
}

CXmlElement* CXmlDocument::GetFirstChild(CXmlElement* element) {
    if (element->children.empty()) {
        element->childCursor = -1;
        return nullptr;
    }
    element->childCursor = element->children.size() > 1 ? 1 : -1;
    return element->children.front().get();
}

CXmlElement* CXmlDocument::GetNextChild(CXmlElement* element) {
    const INT_PTR at = element->childCursor;
    if (at < 0 || at >= static_cast<INT_PTR>(element->children.size())) {
        element->childCursor = -1;
        return nullptr;
    }
    element->childCursor = at + 1 < static_cast<INT_PTR>(element->children.size()) ? at + 1 : -1;
    return element->children[static_cast<size_t>(at)].get();
}
