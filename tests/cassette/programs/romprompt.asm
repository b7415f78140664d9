; A stand-in for a vendor ROM: the prompt polls the keyboard as such a ROM does, and a
; key press loads the next file from tape with a tight Port 2 loop, as its CLOAD does.
;
; The prompt's poll: BREAK on Port 2 with P12 low, every column at once on the rows at
; $BFFF, SHIFT and CONTROL on Port 2, the eight columns one by one, a call through a RAM
; vector and a short delay. The loader reads nothing but $03, about every 25 cycles, and
; times each high half by counting polls. A file loads to its namefile's load address;
; $4181 counts the files loaded, $4180 is $EE after a bad checksum.
        processor 6803
P1      equ     $02
P2      equ     $03
ROWS    equ     $BFFF
TAPEIN  equ     $10
namebuf equ     $4100
sum     equ     $4110
type    equ     $4111
len     equ     $4112
dest    equ     $4115
hook    equ     $4117
status  equ     $4180
files   equ     $4181

        org     $E000
start:  lds     #$4FFF
        clr     status
        clr     files
        ldx     #hookrts
        stx     hook
        ldaa    #$FF            ; port 1 drives the columns
        staa    $00

prompt: bsr     poll
        bcc     prompt
release: bsr    poll            ; a file per key press: wait for the key to go up
        bcs     release
        bsr     loadfile
        bcs     bad
        inc     files
        bra     prompt
bad:    ldaa    #$EE
        staa    status
        bra     prompt

; Carry set while a matrix key is down.
poll:   ldaa    #$FB            ; P12 low: BREAK
        staa    P1
        ldaa    P2
        clr     P1              ; all columns: any key?
        ldaa    ROWS
        coma
        anda    #$3F
        bne     down
        ldaa    #$7F            ; SHIFT
        staa    P1
        ldaa    P2
        ldaa    #$FE            ; CONTROL
        staa    P1
        ldaa    P2
        ldaa    #$FE
col:    staa    P1
        ldab    ROWS
        sec
        rola
        bcs     col
        ldx     hook
        jsr     0,x
        ldab    #40
delay:  decb
        bne     delay
        clc
        rts
down:   sec
        rts
hookrts: rts

        include "loadfile.inc"

; One bit into C: the polls counted while the input is high, 1 when short. The polls
; come 23 to 26 cycles apart: a 1's high half (197 cycles) is 8 or 9 of them, a 0's
; (389) 17.
bitin:  pshx
        psha
rise:   nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        ldaa    P2
        bita    #TAPEIN
        beq     rise
        ldx     #0
high:   inx
        nop
        nop
        nop
        nop
        nop
        nop
        ldaa    P2
        bita    #TAPEIN
        bne     high
        cpx     #12             ; carry set: fewer than 12 polls, a 1
        pula
        pulx
        rts

        org     $FFFE
        dc.w    start
