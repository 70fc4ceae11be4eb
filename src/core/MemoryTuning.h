#pragma once

// Keeps memory that one dataset load frees for the next load instead of handing it
// back to the system at once: a screen that re-reads thousands of rows then reuses
// its pages rather than faulting fresh ones in on every load. Call it first in main().
void keepFreedMemoryForReuse();
