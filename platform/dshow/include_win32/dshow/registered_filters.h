#pragma once
// The system's filter mapper keeps the registrations in its own records; a host finds them
// through IFilterMapper2::EnumMatchingFilters.
