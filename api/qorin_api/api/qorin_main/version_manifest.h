#pragma once

// "API.DLL.Manifest.XML" in the log directory: which build runs, from where, with which
// driver version and log and simulation settings. Rewritten at every start-up; failures are
// logged, never reported.
void writeVersionManifest();
