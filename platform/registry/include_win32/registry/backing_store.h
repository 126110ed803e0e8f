#pragma once
// Where the registry lives here: the system's own registry (advapi32); nothing to choose.
