import QtQuick
import Quilmera

// Five bars that rise and fall while `playing` (EqualizerBarsItem), in the theme's accent unless
// given a colour of their own.
EqualizerBarsItem {
    color: Theme.accent
}
