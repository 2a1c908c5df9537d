// A plain "coming soon" panel; it has no behaviour of its own.
#pragma once

#include "ui/Dialog.h"

namespace Framework {

class CommingSoonDialog : public Dialog {};

} // namespace Framework
