// The start-time text of timed building actions. Written in the invariant general date-time
// form "MM/dd/yyyy HH:mm:ss" (local time, whole seconds, truncated); read in that form or in
// the general form of the user's locale, so saves written under a device locale still load.
#pragma once

#include "platform/core/Time.h"

#include <optional>
#include <string>

namespace Framework::ActionTime {

// "MM/dd/yyyy HH:mm:ss" of `localTime`, the fraction of the second dropped.
std::string Format(const Engine::DateTime& localTime);
// The invariant form first, then the locale's general form ("%x %X"); nothing when neither
// reads the whole text or a field is out of range.
std::optional<Engine::DateTime> Parse(const std::string& text);

} // namespace Framework::ActionTime
