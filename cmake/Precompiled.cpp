// The source that the targets owning the shared precompiled headers compile: they exist
// only to make those headers (cmake/FreshBuild.cmake).
