#pragma once

// Lengths of the text columns that edit boxes are bound to, as the schema scripts
// define them on every database: a box takes no more than its column holds.
namespace ColumnLengths {

// Names, routes, plates, owners, login and display names (and their copies in tPuantaj).
constexpr int Name = 255;

} // namespace ColumnLengths
