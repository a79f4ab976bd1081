// Makes the data folder's last writes durable. On the desktop a committed SQLite write already is;
// in the browser the folder is an in-memory copy of IndexedDB, which must be written back.
#pragma once

namespace ink {

// Asks for the data folder to be written back to durable storage; returns at once. The browser's
// page coalesces overlapping requests and writes again once a running write-back ends.
void PersistDataFolder();

}  // namespace ink
