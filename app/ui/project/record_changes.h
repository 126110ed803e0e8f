#pragma once
// Every edit of a project's records marks the project changed, so that " [not saved]" shows and
// closing the project asks first: a renamed series, a species, a ring remark, a pith flag, a
// sapwood border, deleted measurements and cleared pictures alike.
struct TProjectState;
class TMeasurementObject;

// Marks the open project that holds the series; nothing for a series of no open project.
void MarkSeriesChanged(const TProjectState& state, const TMeasurementObject* series);
