#include "Features/Editor/Inspector/InspectorView.h"

#include "moc_InspectorView.cpp"
