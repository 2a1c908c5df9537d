// Registration of the UI module's serialisable types (components and assets), so content can
// name them ("RectTransform", "Image", "Engine.Text", ...).
#pragma once

namespace Engine {

void RegisterUiTypes();

} // namespace Engine
