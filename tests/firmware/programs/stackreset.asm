; The ways back that return: $E2F5 and $E3CF come straight back, $E3EE resets the
; stack and goes on at the return address.

        include "probe.inc"
SP1     equ     MORE            ; the stack pointer after $E2F5 and $E3CF (2 bytes each)
SP2     equ     MORE+2
BEFORE  equ     MORE+4          ; the stack pointer set before $E3EE

        org     $4346
start:  lds     #$4A00
        jsr     $E2F5
        sts     SP1
        jsr     $E3CF
        sts     SP2
        sts     BEFORE
        jsr     $E3EE
        SAVEREGS
        FINISH
