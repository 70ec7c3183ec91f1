#pragma once

class QWidget;

// A screen reader finds only the shown children of `container`: a child widget hidden with hide()
// (a results list not in use) is left out of the container's accessible children until it is shown,
// instead of being read out as an invisible part. Call before the container is first asked for.
void ExposeOnlyShownChildren(QWidget* container);
