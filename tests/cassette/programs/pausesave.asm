; Two saves with half a second's pause inside each; the line rests low in the pauses.
        processor 6803
STYLE   equ     1
PAUSELAPS equ   18
        include "pausesave.inc"
