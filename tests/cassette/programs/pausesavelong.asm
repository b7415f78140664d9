; Two saves with two seconds' pause inside each, longer than the recorder's idle time;
; the line rests high in the pauses and is written 1 again at their end.
        processor 6803
STYLE   equ     0
PAUSELAPS equ   72
        include "pausesave.inc"
