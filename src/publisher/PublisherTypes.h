// Types of the publisher layer that content and saved files can name.
#pragma once

namespace PallixSpace {

// Registers the components and records of the layer. Idempotent.
void RegisterPublisherTypes();

} // namespace PallixSpace
