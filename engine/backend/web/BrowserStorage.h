#pragma once
// The preferences folder in the browser: an IndexedDB-backed file system (IDBFS) mounted at Folder(),
// filled from IndexedDB before main runs (pre.js). SQLite writes to it as to any folder; the browser can only
// save those files to IndexedDB asynchronously, so a Set that has returned is durable only once its save
// has completed (docs/web.md). SaveIfChanged starts a save when a file under the folder changed since the
// last one started, one save at a time (a change during a save starts the next when it ends); the page also
// saves when it is hidden or closed. Main thread only.

namespace engine::web {

class BrowserStorage {
  public:
    static const char* Folder() { return "/data"; }
    static void SaveIfChanged();
};

}  // namespace engine::web
