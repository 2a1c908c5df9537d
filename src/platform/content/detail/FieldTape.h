// Internal to the content module: copying fields from one object to another of the same type
// (Instantiate). The source's Fields are recorded on a tape in visit order and played back into
// the copy, whose Fields visit the same fields in the same order. Values are copied exactly
// (no text round trip); references pass through a remap (inner objects to their copies).
#pragma once

#include "platform/core/Fields.h"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace Engine::ContentDetail {

struct TapeEnum {
    int value;
};
struct TapeList {
    std::size_t count;
};
struct TapeRef {
    Object* target;
};
using TapeEntry = std::variant<bool, int, std::int64_t, float, double, std::string, Vector2, Vector3, Vector4,
                               Quaternion, TapeEnum, TapeList, TapeRef>;
using Tape = std::vector<TapeEntry>;

// Records the fields of `source` (its Fields run in save mode; nothing is changed).
void RecordFields(Object& source, Tape& tape);
// Plays a tape into `target`; false (after `onError`) when the target's fields do not match.
bool PlayFields(Object& target, const Tape& tape, const std::function<Object*(Object*)>& remap,
                const std::function<void(const std::string&)>& onError);

} // namespace Engine::ContentDetail
