// Ids of the crowd shader's per-renderer values, looked up once.
#pragma once

namespace Framework::CrowdShaderIds {
int DT();              // "_DT": the animation time
int Length();          // "_Length": the single-clip driver's clip length
int MainTexIndex();    // "_MainTexIndex": the colour variation
int AnimationOffset(); // "_AnimationOffset": a random time offset per renderer
} // namespace Framework::CrowdShaderIds
