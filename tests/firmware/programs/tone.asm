; A tone through $FFAB with the pitch and duration the test pokes at $4C40 and $4C41,
; ended by RTS back to EXEC.

        processor 6803

        org     $4346
start:  ldaa    $4C40
        ldab    $4C41
        jsr     $FFAB
        rts
