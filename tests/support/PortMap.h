// Points a COM number at a device path for this process: the program's serial
// layer reads "<number>=<path>" lines from the file OSTREL_PORT_MAP names.
#pragma once

#include <QString>

// Writes the map into `folder` (which must outlive its use) and names it in
// OSTREL_PORT_MAP; false when the file cannot be written.
bool mapPort(const QString &folder, int port, const QString &device);
