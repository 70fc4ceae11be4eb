#pragma once

// The question every deletion asks first: caption "UYARI!", information icon, Yes and No.
// True only for Yes.
bool confirmDeletion();
