#pragma once

// Registers the icon and the version record with Qt's resource system.
// Safe to call any number of times, from the user-interface thread.
void LoadResources();
