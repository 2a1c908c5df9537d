/*
 * Walks an object's fields without changing them and passes GUIDs and references to the callbacks
 * with their path. Each visit goes through Label, even for plain values, because it advances the
 * list index and uses up the mark set by RequireNext. Records and lists push a frame whose label
 * prefixes what is inside.
 */
#include "platform/content/detail/InspectVisitor.h"

namespace Engine::ContentDetail {

// The third element of list "weapons" gets "weapons[2]"; BeginRecord pushes that, so its field
// "icon" becomes "weapons[2].icon". A required list makes each direct element required.
std::string InspectVisitor::Label(const char* name, bool* required) {
    Frame& f = frames.back();
    bool req = requireNext;
    requireNext = false;
    std::string label;
    if (f.isList) {
        label = f.label + "[" + std::to_string(f.next++) + "]";
        req = req || f.requiredElements;
    } else {
        label = f.label.empty() ? std::string(name ? name : "") : f.label + "." + (name ? name : "");
    }
    if (required) *required = req;
    return label;
}

void InspectVisitor::GuidValue(const char* name, std::string& v) {
    std::string label = Label(name);
    if (onGuid) onGuid(label, v);
}

void InspectVisitor::Reference(const char* name, Object*& target, Acceptor, const char*) {
    bool required = false;
    std::string label = Label(name, &required);
    if (onReference) onReference(label, target, required);
}

bool InspectVisitor::BeginRecord(const char* name) {
    std::string label = Label(name);
    frames.push_back(Frame{label, false, 0, false});
    return true;
}

void InspectVisitor::EndRecord() {
    // The root frame must stay, since Label reads frames.back().
    if (frames.size() > 1) frames.pop_back();
}

bool InspectVisitor::BeginList(const char* name, std::size_t&) {
    bool required = false;
    std::string label = Label(name, &required);
    frames.push_back(Frame{label, true, 0, required});
    return true;
}

void InspectVisitor::EndList() {
    if (frames.size() > 1) frames.pop_back();
}

} // namespace Engine::ContentDetail
