; The key legends, placed where the fixed entries leave room.

; What each key code types, by the legends of the model.
plainkeys:
        IF ALICE
        dc.b    "@QBCDEFGHIJKL/NOPARSTUVZXYW", 0, 0, 0, 13, " 0123456789:M,-.;"
        ELSE
        dc.b    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, 0, 13, " 0123456789:;,-./"
        ENDIF
; The semigraphic block (quadrant bits) of the letter keys, by key code 1-26 (the MC-10's
; A-Z), $80 for none (programs read ROM bytes as random numbers: no runs of $FF). Right
; after plainkeys, so one index reaches both.
blocks: dc.b    9, 0, 2, 7, 13, 6, 5, $80, $80, $80, $80, $80, $80
        dc.b    $80, $80, $80, 15, 12, 8, 11, $80, 1, 14, 3, 10, 4
