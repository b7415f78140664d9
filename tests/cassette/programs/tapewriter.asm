; A ROM that saves a small file to cassette the way the firmware does: a write of 1 to
; Port 2 bit 0 first, then for each bit a 0 after the high half (about 213 cycles for a
; 1 bit, 426 for a 0 bit) and a 1 after as long again, least significant bit first.
; Edges are timed against the free-running counter, so the work between them does not
; stretch the bits. The file: a 128-byte $55 leader, the namefile block, a second leader,
; one data block and the end block, each $55 $3C type length data checksum $55.

        processor 6803

P2DDR   equ     $01
P2DATA  equ     $03
COUNTER equ     $09
NEXT    equ     $4300           ; counter value of the next edge
PERIOD  equ     $4302           ; the half-bit time being sent
BYTE    equ     $4304
BITS    equ     $4305
TYPE    equ     $4306
LEN     equ     $4307
LEFT    equ     $4308
SUM     equ     $4309

        org     $E000
start:  sei
        lds     #$4FFF
        ldaa    #1
        staa    P2DDR
        staa    P2DATA          ; the line rests high; this arms the recorder
        ldd     COUNTER
        std     NEXT
        jsr     leader
        ldx     #namefile
        ldab    #15
        clra
        jsr     block
        jsr     leader
        ldx     #data
        ldab    #dataend-data
        ldaa    #$01
        jsr     block
        clrb
        ldaa    #$FF
        jsr     block
done:   bra     done

leader: ldab    #128
ldloop: pshb
        ldaa    #$55
        jsr     sendbyte
        pulb
        decb
        bne     ldloop
        rts

; A = block type, B = length, X = data.
block:  staa    TYPE
        stab    LEN
        stab    LEFT
        ldaa    #$55
        jsr     sendbyte
        ldaa    #$3C
        jsr     sendbyte
        ldaa    TYPE
        staa    SUM
        jsr     sendbyte
        ldaa    LEN
        jsr     sendbyte
        ldaa    SUM
        adda    LEN
        staa    SUM
        tst     LEFT
        beq     blksum
blkdata:
        ldaa    0,x
        jsr     sendbyte
        ldaa    0,x
        adda    SUM
        staa    SUM
        inx
        dec     LEFT
        bne     blkdata
blksum: ldaa    SUM
        jsr     sendbyte
        ldaa    #$55
        jsr     sendbyte
        rts

; A = the byte, least significant bit first. Keeps X.
sendbyte:
        staa    BYTE
        ldaa    #8
        staa    BITS
sbloop: ldd     #213
        lsr     BYTE
        bcs     sbhalf
        ldd     #426
sbhalf: std     PERIOD
        clrb
        jsr     edge
        ldab    #1
        jsr     edge
        dec     BITS
        bne     sbloop
        rts

; Writes B to Port 2 once PERIOD cycles have passed since the last edge.
edge:   pshb
        ldd     NEXT
        addd    PERIOD
        std     NEXT
edwait: ldd     NEXT
        subd    COUNTER
        bpl     edwait
        pulb
        stab    P2DATA
        rts

namefile:
        dc.b    "REC.TEST"
        dc.b    0, 0, 0, 0, 0, 0, 0
data:   dc.b    $00, $01, $02, $03, $7F, $80, $FE, $FF, $55, $AA, $3C, $C3, $0F, $F0, $12, $34
        dc.b    "SAVED BY A TEST!"
dataend:

        org     $FFFE
        dc.w    start
