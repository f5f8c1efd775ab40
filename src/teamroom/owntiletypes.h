#ifndef OWNTILETYPES_H
#define OWNTILETYPES_H

// Registers the tile's own item types with the declarative engine:
// "QmlComboBox" of module "QmlComboBoxComponent" 1.0 and "KVqmlLine" of
// module "ZirkoLine" 1.0. Safe to call more than once.
void registerOwnTileTypes();

#endif // OWNTILETYPES_H
