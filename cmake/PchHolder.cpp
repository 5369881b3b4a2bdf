// The unit of a precompiled-header holder target (cmake/Pch.cmake): the header is its only content.
