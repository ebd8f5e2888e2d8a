#pragma once

/**
    The edit rules on the process-wide block, with the current mode taken from the device link
    (Cubase when there is none).
*/
void applyChannel (int controlId, int channel);
void applyValue (int controlId, int value);
void applyCurve (int curve);
void applyOctave (int octaveCode);
void applyTransposition (int choiceIndex);
void applySustain (int controlId, int polarity);
