#pragma once

class QWebEngineProfile;

namespace brevora {

// The one browser profile of off-screen page reads, made on first use on the main thread and kept
// for the process: nothing stored on disk, no downloads, no images, no plug-ins, no windows opened
// by scripts, and only the requests that reading an article needs. Sharing it lets every read
// reuse the engine's set-up and its memory cache.
QWebEngineProfile &extractionProfile();

} // namespace brevora
