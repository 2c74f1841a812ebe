#pragma once

namespace brevora::platform {

// Process set-up the web engine needs before it starts: contexts shared between the engine and the
// views, and Chromium's sandbox, which stays on except for root, where Chromium refuses to start
// with it. Call it before the application object is made; calling it again does nothing.
void prepareWebEngineProcess();

} // namespace brevora::platform
