#pragma once

#include <QString>

// How the drop handlers read a dropped path's name; comparisons on them are exact (case counts).
// Kept apart from the drop receiver so that the restore command reads names without the widgets.

// The last path component.
QString DroppedFileName(const QString& path);
// From the last "." of the last path component, dot included; empty when that component has no dot.
QString DroppedFileExtension(const QString& path);
